# The way in: `make run` to play, `make test` to run every test. `make help` lists every target,
# each with the "##" line above its rule.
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

.PHONY: all build run test test-plain test-asan check fuzz fuzz-build bench package fresh icons \
  screenshots terminals web deps clean help

## make / make build   install missing Debian packages, build the game into build/
all: build

## make help           this list
help:
	@sed -n 's/^## //p' $(firstword $(MAKEFILE_LIST))

## make deps           only install the Debian packages the game's build needs
deps:
	@tools/deps.sh build

# tools/configure.sh configures a folder again whenever its last configure did not finish or
# had other arguments; otherwise it does nothing.
build:
	@tools/deps.sh $(if $(filter ON,$(WITH_TESTS)),test,build)
	@tools/configure.sh $(BUILD) -DMEAN_SNEER_TESTS=$(WITH_TESTS) $(ALL_CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

## make run            install missing Debian packages, build, start the game
run:
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	@$(BUILD)/mean-sneer

## make test           test-plain, then test-asan, then fuzz (FUZZ_SECONDS, default 60, each target)
test:
	@echo "make test: only the page's tests (web_*) need the npm registry, for xterm.js (npm ci);"
	@echo "the rest need Debian's archive alone."
	@tools/deps.sh test
	@$(MAKE) --no-print-directory test-plain
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz

## make test-plain     build build/ with the tests and run every one (ctest)
test-plain:
	@$(MAKE) --no-print-directory build WITH_TESTS=ON
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

## make check T=REGEX  build with the tests and run those whose name matches (ctest -R REGEX)
check:
	@$(MAKE) --no-print-directory build WITH_TESTS=ON
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(if $(T),-R '$(value T)')


## make test-asan      every test again, built with AddressSanitizer and UBSan, in build-asan/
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

## make fuzz-build     build the libFuzzer targets (clang) in build-fuzz/
fuzz-build:
	@tools/deps.sh fuzz
	@CXX=clang++ tools/configure.sh $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEAN_SNEER_FUZZ=ON -DMEAN_SNEER_TESTS=OFF $(ALL_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

## make fuzz           only the fuzz targets, FUZZ_SECONDS each (all at once)
fuzz: fuzz-build
	@tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The benchmarks build in a folder of their own, so that the game's build keeps its settings.
# The page's rows need the web build; when it fails they say so, and the other rows still run.
## make bench          build the benchmarks (in build-bench/) and the page, print their table
bench:
	@tools/deps.sh bench
	@tools/configure.sh $(BENCH_BUILD) -DMEAN_SNEER_BENCH=ON -DMEAN_SNEER_TESTS=OFF $(ALL_CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	-@$(MAKE) --no-print-directory web
	$(BENCH_BUILD)/bench/mean-sneer-bench $(BENCH_BUILD)/mean-sneer --page $(WEB_BUILD)/page

## make package        a Debian package in build/
package:
	@tools/deps.sh package
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/*.deb

## make fresh          as root: the ways in tried on a fresh Debian 12, then piuparts on the package
fresh:
	@tools/deps.sh fresh
	@tools/fresh.sh

## make icons          remake the icon's PNGs in data/icons from its SVG
icons:
	@tools/deps.sh icons
	tools/icons.sh

## make screenshots    remake the PNG screenshots in docs/ (xterm under Xvfb)
screenshots:
	@tools/deps.sh screenshots
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	tools/screenshots.sh $(BUILD)/mean-sneer docs

## make terminals      the game in every installed X terminal under Xvfb: a table, and PNGs
terminals:
	@tools/deps.sh terminals
	@$(MAKE) --no-print-directory build WITH_TESTS=OFF
	tools/terminals.sh $(BUILD)/mean-sneer $(BUILD)/terminals

## make web            the game as a static web page in build-web/page (emscripten)
web:
	@tools/deps.sh web
	JOBS=$(JOBS) tools/web-build.sh $(WEB_BUILD) $(ALL_CMAKE_FLAGS)
	@echo "The page: file://$(abspath $(WEB_BUILD))/page/index.html"

## make clean          remove every build folder
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
