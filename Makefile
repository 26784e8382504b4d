# Two entry points: `make run` builds and starts PYM, `make test` builds and
# runs every test. Both install the missing Debian packages first.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build bench fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	GDK_BACKEND=x11 ./$(BUILD_DIR)/app/pym

test: build
	bash scripts/run-tests.sh $(BUILD_DIR)

bench: build
	bash scripts/run-benchmarks.sh $(BUILD_DIR)

fuzz: deps
	bash scripts/run-fuzzers.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz
