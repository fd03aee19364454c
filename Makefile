# make run   builds the program and starts it
# make test  builds everything and runs every test
# make demo  plays a short session against local stand-ins for the league and Steam
#
# Each installs the Debian packages it needs first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test demo screenshots clean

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

demo:
	@bash tools/demo/demo.sh

screenshots:
	@bash tools/demo/screenshots.sh

clean:
	rm -rf $(BUILD)
