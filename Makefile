# make run      builds the program alone and starts it
# make test     builds everything and runs every test
# make package  builds a Debian package of the program (build-package/*.deb)
# make install  installs the program (PREFIX, /usr/local by default)
# make demo     plays a short session against local stand-ins for the league and Steam
# make bench     builds and runs the benchmark programs and prints each goal
# make fuzz      builds the fuzz targets with clang and runs each for a minute
# make windows   cross-builds for Windows (QT_MINGW_PREFIX names the Qt for
#                MinGW-w64; without it the prebuilt one of ../shared/toolchains
#                is used, or, missing or with QT_FROM_SOURCE=1, Qt is built
#                from Debian's source once):
#                build-windows/publish/ostrel-reporter/, its zip and installer
#
# Each installs the Debian packages it needs first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGE_BUILD ?= build-package
PREFIX ?= /usr/local
WINDOWS_BUILD ?= build-windows

.PHONY: all deps configure build program run test package install demo screenshots bench fuzz windows clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target ostrel-reporter

run: program
	./$(BUILD)/app/ostrel-reporter

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A build of its own without tests or tools, so the package holds what a
# player needs and nothing else.
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_TOOLS=OFF $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target ostrel-reporter
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls -1 $(PACKAGE_BUILD)/*.deb

install: program
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@bash tools/bench/run.sh $(BUILD)

fuzz:
	@bash tools/fuzz/run.sh

windows:
	BUILD=$(WINDOWS_BUILD) JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash tools/windows/build.sh

demo:
	@bash tools/demo/demo.sh

# The English pictures, then the German set in docs/screenshots/de/.
screenshots:
	@bash tools/demo/screenshots.sh
	@DEMO_LANGUAGE=de bash tools/demo/screenshots.sh

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD)
