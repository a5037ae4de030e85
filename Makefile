# Two entry points: `make run` and `make test`. Both install what is missing first:
# `make run` only what building and running the program need (scripts/install-deps run),
# `make test` everything (scripts/install-deps test); `make install` the run set too, and
# `make package` the run set and the packaging tools (scripts/install-deps package).
# `make test` runs every test, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (`make test-asan` alone), then the Windows build's tests under
# Wine (`make test-windows` alone); after each ctest run scripts/check-skips lists the tests
# that skipped, and with CI=true fails on any not in tests/accepted-skips. `make test-unit`:
# the unit tests alone, with the run set only. `make fuzz` runs the fuzz targets. `make windows`:
# the Windows program's folder, zip and installer in build-windows/.
BUILD_DIR ?= build
PRESET    ?= default
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 120

.PHONY: deps deps-run deps-package build build-program run test test-unit test-asan test-windows windows fuzz clean

deps:
	@scripts/install-deps test

deps-run:
	@scripts/install-deps run

deps-package:
	@scripts/install-deps package

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# The program, its corner window helper and its pictures; no tests.
build-program: deps-run
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target lumiva-wallpaper

run: build-program
	scripts/run-program

# The Windows libraries (about 50 minutes when neither the cache nor a seed has them) build in
# the background at the lowest priority from the start, while the Linux build and tests run.
test: deps
	scripts/build-windows-deps --background --with-image-formats
	$(MAKE) --no-print-directory build
	ctest --preset $(PRESET) -j $(JOBS)
	scripts/check-skips $(BUILD_DIR) linux
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-windows

# Unit tests only (no desktop, no end-to-end), in build-asan; a leak fails the test.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	scripts/check-skips build-asan linux

# The unit tests alone (label unit: no desktop, no package installed, nothing system-wide):
# needs only the run set.
test-unit: deps-run
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET) -j $(JOBS) -L unit
	scripts/check-skips $(BUILD_DIR) linux

# The Windows program, cross-built with MinGW-w64 in build-windows/ (Qt, libjpeg-turbo,
# libxml2 and the image format libraries cross-built once from Debian's sources and cached in
# ~/.cache/lumiva-wallpaper):
# build-windows/LumivaWallpaper/, its zip and the installer.
windows: deps
	JOBS=$(JOBS) scripts/build-windows package

# The same, then its tests under Wine: the unit tests, the Windows platform layer, the
# installer and the installed program end to end.
test-windows: deps
	JOBS=$(JOBS) scripts/build-windows test
	scripts/check-skips build-windows windows

# Each libFuzzer target for FUZZ_SECONDS, in build-fuzz (clang); finds go to
# build-fuzz/fuzz-artifacts/<target>/.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# Per-user install without root, into PREFIX (~/.local: the program in lib/lumiva-wallpaper/,
# the menu entry, icon, AppStream data, manual page and licence in share/), and its removal:
# the program's settings and picture list stay unless PURGE=1. `make package`: the Debian
# package (build/lumiva-wallpaper_*.deb).
PREFIX ?= $(HOME)/.local
.PHONY: build-installable install uninstall package

# Only the program and what is installed with it: the tests are not built.
build-installable:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS) --target installable

install: deps-run
	$(MAKE) --no-print-directory build-installable
	scripts/install-user install $(BUILD_DIR) "$(PREFIX)"

uninstall:
	scripts/install-user uninstall "$(PREFIX)" $(if $(PURGE),--purge)

package: deps-package
	$(MAKE) --no-print-directory build-installable
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-windows
