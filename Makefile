# Entry points: `make run` builds and starts PYM, `make test` builds the
# program, the tests and the benchmarks, runs every test and a short run of each fuzz
# target, `make bench` builds and runs the benchmarks, `make fuzz` the fuzz
# targets for FUZZ_SECONDS each. All install the missing Debian packages first.

BUILD_DIR ?= build
FUZZ_BUILD_DIR ?= build-fuzz
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs in `make test`, so that none of them rots.
FUZZ_SMOKE_SECONDS ?= 5

.PHONY: run test deps configure build bench fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pym
	GDK_BACKEND=x11 ./$(BUILD_DIR)/app/pym

# Every benchmark program is built too (not run), so that none of them rots.
test: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	JOBS=$(JOBS) bash scripts/run-tests.sh $(BUILD_DIR)
	FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) JOBS=$(JOBS) bash scripts/run-fuzzers.sh

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	bash scripts/run-benchmarks.sh $(BUILD_DIR)

fuzz: deps
	FUZZ_BUILD_DIR=$(FUZZ_BUILD_DIR) JOBS=$(JOBS) bash scripts/run-fuzzers.sh

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
