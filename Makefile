# Vornix: both plug-ins (x86_64 and i386) and their tests.
#   make          install missing packages, build build/x86_64/vornix.so and build/i386/vornix.so
#   make test     build both and run every test of both, then the sanitizer runs
#   make run      build, install the plug-in into ~/.vst and open it in tools/vornix-host
#                 (without an X display: show what a host sees of it)
#   make bench    the audio-path benchmark (x86_64)
#   make testcard PNG images of what the drawing layer draws
#   make gallery  a PNG of the widget gallery with a tooltip open
#   make popup-golden, make popup-latency   the popup's golden image; its delay
#   make screens  PNGs of the plug-in's panel and popup in build/screens/

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The countdown, thread and event-pump tests are the ones with threads of their
# own; the widget tests drive widgets while the GUI thread delivers their input;
# the popup tests post from the countdown to the GUI thread; the end-to-end and
# _XEventProc host tests click through the pump while a host thread calls in.
TSAN_TESTS ?= Thread|GuiThread|ShutDown|Mutex|Timer|Idle|Countdown|Cache|Concurrent|Pump|PointerState|ZButton|ZDial|ZToolTip|Gallery|Popup|MessageDialog|Editor|ReminderEndToEnd|EventProcHost

.PHONY: all deps x86_64 i386 asan tsan test test-x86_64 test-i386 test-asan test-tsan run bench testcard gallery screens idle-cpu editor-cpu popup-golden popup-latency clean

all: x86_64 i386

deps:
	@bash tools/install-deps.sh

build/x86_64/Makefile: | deps
	cmake -S . -B build/x86_64 $(CMAKE_FLAGS)

build/i386/Makefile: | deps
	cmake -S . -B build/i386 -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i386.cmake -DVORNIX_BENCH=OFF $(CMAKE_FLAGS)

build/asan/Makefile: | deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVORNIX_SANITIZE=address,undefined -DVORNIX_STATIC_RUNTIME=OFF -DVORNIX_BENCH=OFF $(CMAKE_FLAGS)

build/tsan/Makefile: | deps
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DVORNIX_SANITIZE=thread -DVORNIX_STATIC_RUNTIME=OFF -DVORNIX_BENCH=OFF $(CMAKE_FLAGS)

# Each build first makes sure the system packages are there (a quick check
# when they are).
x86_64: deps build/x86_64/Makefile
	cmake --build build/x86_64 -j $(JOBS)
i386: deps build/i386/Makefile
	cmake --build build/i386 -j $(JOBS)
asan: deps build/asan/Makefile
	cmake --build build/asan -j $(JOBS)
tsan: deps build/tsan/Makefile
	cmake --build build/tsan -j $(JOBS)

CTEST = bash $(CURDIR)/tools/with-xvfb.sh ctest --output-on-failure -j $(JOBS)

test-x86_64: x86_64
	cd build/x86_64 && $(CTEST)
test-i386: i386
	cd build/i386 && $(CTEST)
test-asan: asan
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST)
test-tsan: tsan
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" $(CTEST) -R '$(TSAN_TESTS)'

test: test-x86_64 test-i386 test-asan test-tsan

# With an X display, the plug-in's editor opens in a window of its own on the
# desktop (tools/vornix-host); close the window or press Ctrl-C to quit.
# Without one, what a host sees of it is printed.
run: all
	mkdir -p $(HOME)/.vst
	cp build/x86_64/vornix.so $(HOME)/.vst/vornix.so
	@echo "Installed $(HOME)/.vst/vornix.so"
	@if [ -n "$${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then \
	  echo "build/x86_64/vornix-host $(HOME)/.vst/vornix.so"; \
	  build/x86_64/vornix-host $(HOME)/.vst/vornix.so; \
	else \
	  echo "No X display: showing what a host sees of the plug-in."; \
	  bash tools/with-xvfb.sh build/x86_64/vornix-inspect $(HOME)/.vst/vornix.so; \
	fi

bench: x86_64
	build/x86_64/vornix_bench

# PNG images of the drawing layer's output, for people to look at.
testcard: x86_64
	bash tools/with-xvfb.sh build/x86_64/vornix-testcard build/testcard
	@echo "Wrote build/testcard/testcard.png and build/testcard/digits.png"

# The widget gallery with a tooltip open, as a PNG.
gallery: x86_64
	bash tools/with-xvfb.sh bash tools/gallery-snapshot.sh build/x86_64/vornix-gallery build/gallery

# The plug-in's panel in a test host window, in five states, and the popup
# in its three sizes, as PNGs.
screens: x86_64
	bash tools/with-xvfb.sh bash tools/panel-screens.sh build/x86_64 build/screens
	@echo "Wrote build/screens/panel-*.png and build/screens/popup-size{0,1,2}.png"

# CPU of the process with the plug-in's editor open, idle and counting (20 s each).
editor-cpu: x86_64
	bash tools/with-xvfb.sh build/x86_64/vornix-panel-shot --cpu 20
	bash tools/with-xvfb.sh build/x86_64/vornix-panel-shot --run --cpu 20

# CPU of the GUI thread with the gallery open and idle (20 s).
idle-cpu: x86_64
	bash tools/with-xvfb.sh bash tools/measure-idle-cpu.sh build/x86_64/vornix-gallery 20

# The popup's golden image (tests/gui/golden/popup-size1.png), written again
# from the built plug-in; commit it when the popup's look changes on purpose.
popup-golden: x86_64
	bash tools/with-xvfb.sh build/x86_64/vornix-popup snapshot tests/gui/golden/popup-size1.png

# The delay from a popup reminder's expiry to its window mapped, 20 runs.
popup-latency: x86_64
	bash tools/with-xvfb.sh build/x86_64/vornix-popup latency 20

clean:
	rm -rf build
