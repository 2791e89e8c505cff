# Front door for building, running and testing Harmovo on Debian.
#   make run   installs what is missing, builds and starts the application
#   make test  installs what is missing, builds and runs every test, plain and sanitized
#              (AddressSanitizer with UBSan on all, ThreadSanitizer on the thread-heavy ones)
#   make deb   builds the Debian package harmovo_<version>_amd64.deb in the build folder
#   make bench the benchmarks: the Google Benchmark programs, then start-up, the cost at rest
#              and note-to-sound measured from outside (bench-startup, bench-rest,
#              bench-latency), and the voice's pitch on the test voice set (bench-voice).
#              Options: Harmovo's JACK port names in BENCH_PORTS, the rest in
#              STARTUP_ARGS, REST_ARGS and LATENCY_ARGS, e.g.
#              make bench-latency BENCH_PORTS='--harmovo-in="Harmovo In:in"' LATENCY_ARGS=--period=64
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= 2

.PHONY: deps build run deb test test-plain test-asan test-tsan bench bench-micro bench-startup \
	bench-rest bench-latency bench-voice clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/harmovo

# Only the program: the package holds nothing of the tests or the benchmarks.
deb: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target harmovo harmovo_package_docs
	cd $(BUILD) && cpack -G DEB

test: test-plain test-asan test-tsan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Orca's runs judge what a screen reader speaks, not memory: the plain pass runs them, and the
# window's accessibility tests run here in-process under the sanitizers. The package is built
# and checked from the plain build only: a sanitized program is not what a learner installs.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHARMOVO_SANITIZE=ON -DHARMOVO_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j$(JOBS) -LE 'orca|package'

# ThreadSanitizer over the thread-heavy tests only (the whole suite would take too long).
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHARMOVO_TSAN=ON -DHARMOVO_BENCHMARKS=OFF
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target harmovo_thread_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --output-on-failure -j$(JOBS) -L threads

bench: bench-micro bench-startup bench-rest bench-latency bench-voice

bench-micro: build
	@for b in $(BUILD)/bench/*/harmovo_bench_*; do [ -x "$$b" ] && "$$b"; done

# VMPK is the peer for memory here too.
bench-startup: build
	@command -v vmpk >/dev/null || bash tools/install-deps.sh --bench
	./$(BUILD)/bench/startup/harmovo_startup_timer $(BENCH_PORTS) $(STARTUP_ARGS)

# VMPK is a peer measured beside Harmovo, for the benchmark only.
bench-rest: build
	@command -v vmpk >/dev/null && command -v pulseaudio >/dev/null || bash tools/install-deps.sh --bench
	./$(BUILD)/bench/startup/harmovo_rest_meter $(BENCH_PORTS) $(REST_ARGS)

bench-latency: build
	./$(BUILD)/bench/latency/harmovo_latency_probe $(BENCH_PORTS) $(LATENCY_ARGS)

# The pitch tracker over the test voice set, beside the aubiopitch command (aubio-tools).
bench-voice: build
	@command -v aubiopitch >/dev/null || bash tools/install-deps.sh --bench
	./$(BUILD)/bench/voice/harmovo_voice_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
