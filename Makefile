# The way in: `make run` to play, `make test` to run every test.
#   make / make build   build the game into $(BUILD)
#   make run            install missing Debian packages, build, start the game
#   make test           the whole suite, then again under AddressSanitizer and UBSan, then every
#                       fuzz target for FUZZ_SECONDS
#   make fuzz           only the fuzz targets, FUZZ_SECONDS each (all at once)
#   make bench          build with the benchmarks and the web page, and print their table
#   make package        a Debian package in $(BUILD)
#   make fresh          each of the ways in above tried on a fresh Debian 12, as root: run and
#                       test, then package, install and start; then piuparts on the package
#   make icons          remake the icon's PNGs in data/icons from its SVG
#   make screenshots    remake the PNG screenshots in docs/ (xterm under Xvfb)
#   make web            the game as a static web page in $(WEB_BUILD)/page (emscripten)
#   make terminals      the emulator matrix: the game in every installed X terminal under Xvfb,
#                       a table of what held, and each terminal's PNGs in $(BUILD)/terminals
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
# WERROR=1 (as CI sets it) makes every compiler warning an error, in every build.
WERROR ?=
CMAKE_FLAGS ?=
# Every configure passes the options it manages, on or off, so that none lingers from the last.
ALL_CMAKE_FLAGS = -DMEAN_SNEER_WERROR=$(if $(WERROR),ON,OFF) $(CMAKE_FLAGS)
# The game alone needs none of the tests' packages: $(BUILD) has the tests only for test-plain.
WITH_TESTS ?= OFF
FUZZ_SECONDS ?= 60

# No sanitizer report may pass: the first one aborts the process that made it, and every report
# is also written under $(ASAN_BUILD)/sanitizer-logs, so one from a program a test started in a
# terminal (where nobody reads its standard error) fails the run as well.
SANITIZER_LOGS = $(abspath $(ASAN_BUILD))/sanitizer-logs
SANITIZER_ENV = \
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:log_path=$(SANITIZER_LOGS)/asan \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$(SANITIZER_LOGS)/ubsan \
  LSAN_OPTIONS=log_path=$(SANITIZER_LOGS)/lsan

.PHONY: all build run test test-plain test-asan fuzz fuzz-build bench package fresh icons screenshots terminals web deps clean

all: build

deps:
	@tools/deps.sh build

# tools/configure.sh configures a folder again whenever its last configure did not finish or
# had other arguments; otherwise it does nothing.
build:
	@tools/configure.sh $(BUILD) -DMEAN_SNEER_TESTS=$(WITH_TESTS) $(ALL_CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run:
	@tools/deps.sh build
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	@$(BUILD)/mean-sneer

test:
	@tools/deps.sh test
	@$(MAKE) --no-print-directory test-plain
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz

test-plain:
	@tools/deps.sh test
	@$(MAKE) --no-print-directory build WITH_TESTS=ON
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	@tools/deps.sh test
	@tools/configure.sh $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMEAN_SNEER_SANITIZE=address,undefined $(ALL_CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	rm -rf $(SANITIZER_LOGS) && mkdir -p $(SANITIZER_LOGS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS); status=$$?; \
	if [ -n "$$(ls -A $(SANITIZER_LOGS))" ]; then \
	  echo "Sanitizer reports:"; cat $(SANITIZER_LOGS)/*; exit 1; \
	fi; \
	[ $$status -eq 0 ] && echo "No sanitizer report."; exit $$status

fuzz-build:
	@tools/deps.sh fuzz
	@CXX=clang++ tools/configure.sh $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEAN_SNEER_FUZZ=ON -DMEAN_SNEER_TESTS=OFF $(ALL_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmarks build in a folder of their own, so that the game's build keeps its settings.
# The page's rows need the web build; when it fails they say so, and the other rows still run.
bench:
	@tools/deps.sh bench
	@tools/configure.sh $(BENCH_BUILD) -DMEAN_SNEER_BENCH=ON -DMEAN_SNEER_TESTS=OFF $(ALL_CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	-@$(MAKE) --no-print-directory web
	$(BENCH_BUILD)/bench/mean-sneer-bench $(BENCH_BUILD)/mean-sneer --page $(WEB_BUILD)/page

package:
	@tools/deps.sh package
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/*.deb

fresh:
	@tools/deps.sh fresh
	@tools/fresh.sh

icons:
	@tools/deps.sh icons
	tools/icons.sh

screenshots:
	@tools/deps.sh screenshots
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	tools/screenshots.sh $(BUILD)/mean-sneer docs

terminals:
	@tools/deps.sh terminals
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	tools/terminals.sh $(BUILD)/mean-sneer $(BUILD)/terminals

web:
	@tools/deps.sh web
	JOBS=$(JOBS) tools/web-build.sh $(WEB_BUILD) $(ALL_CMAKE_FLAGS)
	@echo "The page: file://$(abspath $(WEB_BUILD))/page/index.html"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
