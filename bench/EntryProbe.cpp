// A uprobe on a program's entry point, through perf_event_open's uprobe event source: the entry's
// place in the file from the ELF headers, one event and ring buffer a CPU, since an event that
// watches every process must name its CPU, and the samples read back with their times.
#include "bench/EntryProbe.h"

#include <elf.h>
#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace sneer::bench {

namespace {

constexpr long kDataPages = 8;  // 32 KB a CPU: over a thousand hits, where a run makes 180

// Where in the file the instruction at the ELF entry point lies: a uprobe is placed by file
// offset, which in a position-independent program differs from the address.
std::optional<std::uint64_t> EntryOffset(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
        if (segment.p_type == PT_LOAD && header.e_entry >= segment.p_vaddr &&
            header.e_entry < segment.p_vaddr + segment.p_filesz)
            return header.e_entry - segment.p_vaddr + segment.p_offset;
    }
    return std::nullopt;
}

// Where in the file the function named symbol starts, from the symbol table (or, in a library
// without one, the dynamic symbols); nullopt when it has no such symbol.
std::optional<std::uint64_t> SymbolOffset(const std::string& path, const std::string& symbol) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(static_cast<std::streamoff>(header.e_shoff));
    if (!file.read(reinterpret_cast<char*>(sections.data()),
                   static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return std::nullopt;
    std::optional<std::uint64_t> address;
    for (const std::uint32_t type : {SHT_SYMTAB, SHT_DYNSYM}) {
        for (const Elf64_Shdr& table : sections) {
            if (table.sh_type != type || table.sh_link >= sections.size() || address) continue;
            const Elf64_Shdr& names = sections[table.sh_link];
            std::string strings(names.sh_size, '\0');
            file.seekg(static_cast<std::streamoff>(names.sh_offset));
            file.read(strings.data(), static_cast<std::streamsize>(strings.size()));
            std::vector<Elf64_Sym> symbols(table.sh_size / sizeof(Elf64_Sym));
            file.seekg(static_cast<std::streamoff>(table.sh_offset));
            file.read(reinterpret_cast<char*>(symbols.data()),
                      static_cast<std::streamsize>(symbols.size() * sizeof(Elf64_Sym)));
            for (const Elf64_Sym& entry : symbols)
                if (entry.st_name < strings.size() && entry.st_value != 0 &&
                    ELF64_ST_TYPE(entry.st_info) == STT_FUNC &&
                    std::strcmp(strings.c_str() + entry.st_name, symbol.c_str()) == 0)
                    address = entry.st_value;
        }
    }
    if (!address) return std::nullopt;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
        if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
        if (segment.p_type == PT_LOAD && *address >= segment.p_vaddr &&
            *address < segment.p_vaddr + segment.p_filesz)
            return *address - segment.p_vaddr + segment.p_offset;
    }
    return std::nullopt;
}

// The kernel's number for the uprobe event source; nullopt when it has none.
std::optional<std::uint32_t> UprobeType() {
    std::ifstream type("/sys/bus/event_source/devices/uprobe/type");
    std::uint32_t number = 0;
    if (!(type >> number)) return std::nullopt;
    return number;
}

}  // namespace

EntryProbe::EntryProbe(const std::string& path, const std::string& symbol, bool atReturn)
    : path_(path) {
    const std::optional<std::uint32_t> type = UprobeType();
    const std::optional<std::uint64_t> offset =
        symbol.empty() ? EntryOffset(path) : SymbolOffset(path, symbol);
    if (!type) {
        unavailable_ = "this kernel has no uprobes";
        return;
    }
    if (!offset) {
        unavailable_ = (symbol.empty() ? "no entry point" : symbol) + " not found in " + path;
        return;
    }
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = *type;
    attr.config1 = reinterpret_cast<std::uint64_t>(path_.c_str());  // the uprobe's file
    attr.config2 = *offset;                                         // and place in it
    attr.config = atReturn ? 1 : 0;  // the uprobe source's "retprobe" bit, config:0
    attr.sample_period = 1;
    attr.sample_type = PERF_SAMPLE_TID | PERF_SAMPLE_TIME;
    attr.use_clockid = 1;
    attr.clockid = CLOCK_MONOTONIC;  // the steady clock's, so that hits compare with its instants
    const long pageBytes = sysconf(_SC_PAGESIZE);
    const long cpus = sysconf(_SC_NPROCESSORS_CONF);
    for (long cpu = 0; cpu < cpus; ++cpu) {
        const int fd = static_cast<int>(
            syscall(SYS_perf_event_open, &attr, -1, cpu, -1, PERF_FLAG_FD_CLOEXEC));
        if (fd < 0 && errno == ENODEV) continue;  // a CPU that is offline
        if (fd < 0) {
            unavailable_ = std::string("uprobes refused: ") + std::strerror(errno) +
                           (errno == EACCES || errno == EPERM ? " (they need root)" : "");
            return;
        }
        void* map = mmap(nullptr, static_cast<std::size_t>((1 + kDataPages) * pageBytes),
                         PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            close(fd);
            unavailable_ = std::string("perf buffer refused: ") + std::strerror(errno);
            return;
        }
        buffers_.push_back({fd, map});
    }
}

EntryProbe::~EntryProbe() {
    const long pageBytes = sysconf(_SC_PAGESIZE);
    for (Buffer& buffer : buffers_) {
        munmap(buffer.map, static_cast<std::size_t>((1 + kDataPages) * pageBytes));
        close(buffer.fd);
    }
}

void EntryProbe::drain(Buffer& buffer) {
    auto* page = static_cast<perf_event_mmap_page*>(buffer.map);
    const std::uint64_t head = __atomic_load_n(&page->data_head, __ATOMIC_ACQUIRE);
    const char* data = static_cast<const char*>(buffer.map) + page->data_offset;
    const std::uint64_t size = page->data_size;
    // A record may wrap around the buffer's end.
    auto copy = [&](std::uint64_t at, void* into, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) static_cast<char*>(into)[i] = data[(at + i) % size];
    };
    std::uint64_t tail = page->data_tail;
    while (tail < head) {
        perf_event_header header{};
        copy(tail, &header, sizeof header);
        if (header.size == 0) break;
        if (header.type == PERF_RECORD_SAMPLE) {
            struct {
                std::uint32_t pid;
                std::uint32_t tid;
                std::uint64_t timeNs;
            } sample{};
            copy(tail + sizeof header, &sample, sizeof sample);
            hits_.emplace(static_cast<pid_t>(sample.pid),
                          Instant(std::chrono::duration_cast<BenchClock::duration>(
                              std::chrono::nanoseconds(sample.timeNs))));
        }
        tail += header.size;
    }
    __atomic_store_n(&page->data_tail, tail, __ATOMIC_RELEASE);
}

std::map<pid_t, Instant> EntryProbe::hits() {
    for (Buffer& buffer : buffers_) drain(buffer);
    return hits_;
}

}  // namespace sneer::bench
