# make run   builds the program and starts it
# make test  builds everything and runs every test
# make demo  plays a short session against local stand-ins for the league and Steam
# make bench builds and runs the benchmark programs and prints each goal
# make fuzz  builds the fuzz targets with clang and runs each for a minute
#
# Each installs the Debian packages it needs first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test demo screenshots bench fuzz clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/ostrel-reporter

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash tools/bench/run.sh $(BUILD)

fuzz:
	@bash tools/fuzz/run.sh

demo:
	@bash tools/demo/demo.sh

screenshots:
	@bash tools/demo/screenshots.sh

clean:
	rm -rf $(BUILD)
