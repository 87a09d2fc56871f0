# The two commands: `make test` and `make demo`. Each installs what is missing,
# configures, builds and runs.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test test-sanitize build-release fuzz demo golden host-doc dosbox-demo dosbox-draw draw-sdl bench playground web clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

# The whole suite under ASan and UBSan (clang), in build-sanitize/.
test-sanitize: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# Builds the fuzzers (build-fuzz/; not the tests and benchmarks, which the
# sanitize build covers) and runs each for FUZZ_SECONDS on FUZZ_JOBS processes
# (on a shared machine, fewer than the processors).
FUZZ_SECONDS := 60
FUZZ_JOBS := $(JOBS)
FUZZ_TARGETS := egadrv_fuzz_seeds egadrv_fuzz_show egadrv_call_fuzzer egadrv_differential_fuzzer \
	egadrv_script_fuzzer egadrv_driver_file_fuzzer egadrv_driver_load_fuzzer
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

demo: build
	@$(BUILD)/tools/egadrv demo examples $(BUILD)/demo

# The examples' golden pictures (tests/golden/) written again from the native
# target, after a change meant to alter them.
golden: build
	@scripts/golden

# The operation table of docs/host-interface.md and the host library's typed
# functions written again from the code's, after a change to it.
host-doc: build
	@scripts/host-doc

# The gallery in a DOSBox window, one picture per key press (Esc ends).
dosbox-demo: build
	@$(BUILD)/tools/egadrv dosbox-demo examples

# The drawing program in a DOSBox window (docs/egadraw.md); its files stay in
# build/draw/. SESSION=FILE plays a recorded session first.
dosbox-draw: build
	@BUILD=$(BUILD) scripts/dosbox-draw $(if $(SESSION),--show $(SESSION))

# The drawing program's SDL2 port in a window (examples/embed/egadraw), built
# against the build installed into build/draw-sdl/prefix; its files stay in
# build/draw-sdl/. SESSION=FILE plays a recorded session first.
draw-sdl: build
	@BUILD=$(BUILD) scripts/draw-sdl $(if $(SESSION),--show $(SESSION))

# The benchmarks measure a Release build of their own, in build-release/, and
# end with one table: the families beside cairo, the floors, the limits for
# lines and the whole processes.
RELEASE := build-release
bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target egadrv_bench egadrv_compare
	@$(RELEASE)/bench/egadrv_bench

# Everything in the Release build, warnings as errors: GCC warns at full
# optimisation of what it does not see otherwise.
build-release: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The playground: the library compiled to WebAssembly by Debian's emcc into
# build/web-build/, the page in build/web/ (`make web` builds it alone), then
# served on 127.0.0.1.
PORT := 8640
web: setup
	@scripts/web-build $(BUILD) $(JOBS)

playground: web
	@echo "playground: http://127.0.0.1:$(PORT)/ (Ctrl+C ends it)"
	@python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(BUILD)/web

clean:
	rm -rf $(BUILD) $(RELEASE) build-sanitize build-fuzz
