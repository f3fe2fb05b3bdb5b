# The way in: `make run` to play, `make test` to run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test bench deps clean

all: build

deps:
	@tools/deps.sh build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run:
	@tools/deps.sh build
	@$(MAKE) --no-print-directory build CMAKE_FLAGS="$(CMAKE_FLAGS)"
	@$(BUILD)/mean-sneer

test:
	@tools/deps.sh test
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@tools/deps.sh bench
	cmake -S . -B $(BUILD) -DMEAN_SNEER_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest -L bench --output-on-failure

clean:
	rm -rf $(BUILD)
