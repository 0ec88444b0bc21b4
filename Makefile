# distrelax: the two commands of the README, and a few more.
#   make demo   build the Octave module and run the reinitialisation demo
#   make test   build every module (Linux, Octave, 64- and 32-bit Windows,
#               64-bit ARM with GCC and clang) and run the whole test suite
#   make check  the native build and its tests alone, for everyday work
#   make bench  the kernel benchmark
#   make compare  distrelax against the alternatives in Octave
#   make dist   the release bundle and the Octave package
#   make bundle-check  the bundle where it holds no module for the
#               platform, built there by build_distrelax; part of make test
#   make octave-versions  the package and the bundle's module in Octave 9
#               and 11 (Debian 13 and forky systems); part of make test
# Missing Debian packages are installed when run as root; otherwise the
# exact command is printed.

BUILD     := build
VERSION   := $(shell head -n 1 VERSION)
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
WERROR    ?= $(if $(CI),ON,OFF)
CASES     := $(abspath $(BUILD))/cases/cases.bin
DIST      := $(abspath $(BUILD))/dist
WINEPREFIX_DIR := $(abspath $(BUILD))/wine
ENSURE    := sh cmake/ensure-packages.sh
CTEST     := ctest --output-on-failure -j $(JOBS)
OCTAVE    := octave-cli --norc --no-history --no-window-system

.PHONY: all native check windows arm64 clang sanitize test bundle-check octave-versions demo bench compare dist clean

all: native

native:
	@$(ENSURE) core octave
	cmake -S . -B $(BUILD) -DDISTRELAX_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# Everyday work: the native modules and their tests (kernel, stand-in
# host, Octave 7.3), without Wine, the cross builds, the sanitizers or the
# other Octave versions.
check: native
	cd $(BUILD) && $(CTEST)

windows: native
	@$(ENSURE) windows
	for arch in x86_64 i686; do \
	  cmake -S . -B $(BUILD)/win-$$arch \
	    -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64-$$arch.cmake) \
	    -DDISTRELAX_CASES_FILE=$(CASES) -DDISTRELAX_DIST_DIR=$(DIST) \
	    -DDISTRELAX_WINEPREFIX=$(WINEPREFIX_DIR) -DDISTRELAX_WERROR=$(WERROR) && \
	  cmake --build $(BUILD)/win-$$arch -j $(JOBS) || exit 1; \
	done
	@# Wine makes its prefix on first start; do it once, before tests run in parallel.
	@if [ ! -f $(WINEPREFIX_DIR)/system.reg ]; then \
	  echo "Creating the Wine prefix $(WINEPREFIX_DIR)"; \
	  WINEPREFIX=$(WINEPREFIX_DIR) WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true; \
	  WINEPREFIX=$(WINEPREFIX_DIR) wineserver -w || true; \
	fi

# 64-bit ARM Linux, built with GCC and with clang and run under qemu: the
# kernel tests (NEON path included) and the module through the stand-in
# host, against the case file of the native build.
ARM64_TOOLCHAINS := aarch64-linux-gnu aarch64-linux-gnu-clang
arm64: native
	@$(ENSURE) arm64
	for toolchain in $(ARM64_TOOLCHAINS); do \
	  cmake -S . -B $(BUILD)/$$toolchain \
	    -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/$$toolchain.cmake) \
	    -DDISTRELAX_CASES_FILE=$(CASES) -DDISTRELAX_WERROR=$(WERROR) && \
	  cmake --build $(BUILD)/$$toolchain -j $(JOBS) || exit 1; \
	done

# The native tests built with clang, the compiler MATLAB uses on macOS,
# against the case file of the GCC build.
clang: native
	@$(ENSURE) check
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/clang -DDISTRELAX_CASES_FILE=$(CASES) \
	  -DDISTRELAX_OCTAVE=OFF -DDISTRELAX_WERROR=$(WERROR)
	cmake --build $(BUILD)/clang -j $(JOBS)

# Kernel, gateway and stand-in tests with AddressSanitizer (and its leak
# checker) and UndefinedBehaviorSanitizer, plus the bounded fuzz run; the
# concurrent callers with ThreadSanitizer.
sanitize:
	@$(ENSURE) core check
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDISTRELAX_SANITIZE=ON -DDISTRELAX_FUZZ=ON -DDISTRELAX_OCTAVE=OFF -DDISTRELAX_WERROR=$(WERROR)
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDISTRELAX_THREAD_SANITIZE=ON -DDISTRELAX_OCTAVE=OFF -DDISTRELAX_WERROR=$(WERROR)
	cmake --build $(BUILD)/tsan -j $(JOBS) --target concurrent_calls

test: native windows arm64 clang sanitize
	@$(ENSURE) pictures
	cd $(BUILD) && $(CTEST)
	cd $(BUILD)/win-x86_64 && $(CTEST)
	cd $(BUILD)/win-i686 && $(CTEST)
	for toolchain in $(ARM64_TOOLCHAINS); do (cd $(BUILD)/$$toolchain && $(CTEST)) || exit 1; done
	cd $(BUILD)/clang && $(CTEST)
	cd $(BUILD)/sanitize && $(CTEST)
	cd $(BUILD)/tsan && $(CTEST)
	@# Which code paths the per-path tests ran (they skip what a CPU lacks).
	@for dir in $(BUILD) $(addprefix $(BUILD)/,$(ARM64_TOOLCHAINS)); do \
	  (cd $$dir && ctest -R kernel_paths_listed -V 2>/dev/null | sed -n "s|.*code paths|$$dir: code paths|p"); \
	done
	$(MAKE) --no-print-directory bundle-check
	$(MAKE) --no-print-directory octave-versions

# The release bundle unpacked where it holds no module for the platform:
# the help file says so, and build_distrelax builds one in the unpacked
# folder, as Octave and as MATLAB run it (tests/octave/test_bundle.m).
bundle-check: dist
	$(OCTAVE) --eval "addpath('$(abspath tests/octave)'); [f, p] = test_bundle('$(abspath $(BUILD))/distrelax-$(VERSION)-bundle.tar.gz', '$(abspath $(BUILD))/bundle-check', '$(CASES)', '$(abspath $(BUILD))/tests/bin/module_runner', '$(abspath tests/cases/refused_calls.txt)', '$(abspath $(BUILD))/host/link-stub'); exit(f > 0 || p == 0)"

# Octave 9.x and 11.x, in minimal Debian 13 and forky systems made with
# debootstrap on the first run and kept in OCTAVE_SYSTEMS, outside the
# clone, for the next: the package installed as users install it and the
# bundle's prebuilt module. Needs root.
OCTAVE_SYSTEMS ?= /var/cache/distrelax/systems
octave-versions: dist
	@$(ENSURE) systems
	sh tests/octave_versions/run_matrix.sh . $(BUILD)/distrelax-$(VERSION).tar.gz \
	  $(BUILD)/distrelax-$(VERSION)-bundle.tar.gz $(CASES) $(OCTAVE_SYSTEMS)

demo: native
	@$(ENSURE) pictures
	$(OCTAVE) --eval "addpath('$(DIST)'); addpath('$(abspath examples)'); distrelax_demo('$(abspath $(BUILD))/demo'); distrelax_segmentation('$(abspath $(BUILD))/demo'); distrelax_segmentation3('$(abspath $(BUILD))/demo');"

# distrelax against fast marching, the exact distance transform and the
# same update in vectorised Octave, in one Octave process: a table and
# build/compare/compare.png.
compare: native
	@$(ENSURE) compare pictures
	$(OCTAVE) --eval "addpath('$(DIST)'); addpath('$(abspath compare)'); distrelax_compare('$(abspath $(BUILD))/compare');"

# In a folder of its own, so the main build's settings stay as they are.
bench:
	@$(ENSURE) core bench
	cmake -S . -B $(BUILD)/bench -DDISTRELAX_BENCH=ON -DDISTRELAX_OCTAVE=OFF -DDISTRELAX_WERROR=$(WERROR)
	cmake --build $(BUILD)/bench -j $(JOBS) --target bench_relax
	$(BUILD)/bench/bench/bench_relax --benchmark_color=false

# One archive with the four builds of each module (distrelax and the
# tools' helper distrelax_interface), the help and tools as the build
# stamped them (every .m file it writes into the dist folder), README and
# licence, and what build_distrelax needs to build the modules where none
# is prebuilt (the list the native build writes); and the Octave package,
# which compiles them on install.
MODULE_FILES := $(foreach name,distrelax distrelax_interface,$(foreach ext,mexa64 mexw64 mexw32 mex,$(DIST)/$(name).$(ext)))
dist: windows
	rm -rf $(BUILD)/bundle && mkdir -p $(BUILD)/bundle/distrelax
	cp $(MODULE_FILES) $(DIST)/*.m \
	   README.md LICENSE NEWS $(BUILD)/bundle/distrelax/
	while read -r file; do \
	  mkdir -p $(BUILD)/bundle/distrelax/$$(dirname $$file) && cp $$file $(BUILD)/bundle/distrelax/$$file || exit 1; \
	done < $(BUILD)/bundle-sources.txt
	@# The README's pictures and the notes it links to, where it looks for them.
	mkdir -p $(BUILD)/bundle/distrelax/docs && cp docs/*.png docs/*.md $(BUILD)/bundle/distrelax/docs/
	tar -C $(BUILD)/bundle -czf $(BUILD)/distrelax-$(VERSION)-bundle.tar.gz distrelax
	@echo "wrote $(BUILD)/distrelax-$(VERSION)-bundle.tar.gz"
	@# The Octave package, written by the native build.
	cmake --build $(BUILD) --target distrelax_package

clean:
	rm -rf $(BUILD)
