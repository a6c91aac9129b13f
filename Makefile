# One command to play, one to test. Both install what the machine lacks first.
JOBS ?= $(shell nproc)
ARGS ?=
BIN_DEV := build/dev/bubble

.PHONY: deps build play play-java server test test-dev test-asan test-tsan bench fuzz curve clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

# The local game server: loopback only, its SQLite file in the game's data directory.
DATA_DIR ?= $(or $(BUBBLE_DATA_DIR),$(or $(XDG_DATA_HOME),$(HOME)/.local/share)/bubble)
SERVER_PORT ?= 8090
SERVER_ARGS ?=
SERVER_BIN := build/dev/server/bubble_server

server: build
	@mkdir -p "$(DATA_DIR)"
	$(SERVER_BIN) --host 127.0.0.1 --port $(SERVER_PORT) --db "$(DATA_DIR)/server.sqlite" $(SERVER_ARGS)

# $(call with_server,COMMAND): starts the local server, runs COMMAND against it with the data
# directory and ARGS, and stops the server when the game ends.
define with_server
	@mkdir -p "$(DATA_DIR)"; \
	$(SERVER_BIN) --host 127.0.0.1 --port $(SERVER_PORT) --db "$(DATA_DIR)/server.sqlite" $(SERVER_ARGS) \
	  >"$(DATA_DIR)/server.log" 2>&1 & srv=$$!; \
	trap 'kill $$srv 2>/dev/null' EXIT INT TERM; \
	for i in $$(seq 50); do grep -q listening "$(DATA_DIR)/server.log" && break; sleep 0.1; done; \
	grep -q listening "$(DATA_DIR)/server.log" || echo "game server did not start (see $(DATA_DIR)/server.log); playing without it"; \
	$(1) --data-dir "$(DATA_DIR)" --server http://127.0.0.1:$(SERVER_PORT) $(ARGS)
endef

play: build
	$(call with_server,$(BIN_DEV))

# The same game as the phone runs it: the desktop Java activity loads the game library in a JVM.
JAVA ?= /usr/lib/jvm/default-java/bin/java
play-java: build
	$(call with_server,$(JAVA) -Dbubble.library=$(abspath build/dev/libbubblegame.so) -cp build/dev/bubble.jar com.moonquail.bubble.desktop.DesktopActivity)

test-dev: build
	ctest --test-dir build/dev --output-on-failure -j $(JOBS) --timeout 300

# Tests that open a GL window: the Mesa driver leaks a few bytes from unsymbolised code at exit, so
# those run without leak detection; every other test runs with it. A window test is found by its
# name: its suite ends in E2ETest (whole flows played in the window) or its name holds InTheWindow.
GL_WINDOW_TESTS := Screenshot|HostInput|E2ETest|InTheWindow|GeneratedAssetsTest.ASampleOfTheArtDraws
# The tests that start a JVM run without it too: the JVM keeps its memory until the process ends.
NO_LEAK_CHECK_TESTS := $(GL_WINDOW_TESTS)|JniBridgeTest

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 600 -E '$(NO_LEAK_CHECK_TESTS)'
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS) --timeout 600 -R '$(NO_LEAK_CHECK_TESTS)'

# Test programs that start threads (label "threads", THREADED_TEST_DIRS in tests/CMakeLists.txt) under
# ThreadSanitizer: only those are built, and any report fails the run.
TSAN_OPTIONS_ALL := halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp

test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target threaded_tests
	TSAN_OPTIONS="$(TSAN_OPTIONS_ALL)" ctest --test-dir build/tsan --output-on-failure -j $(JOBS) --timeout 600 -L threads

# The sanitizer runs go first so the last lines printed are the main suite's count.
test: test-asan test-tsan test-dev

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# The difficulty curve: every story level played by the bots, the table and plot in docs/levels.md.
# Debian's interpreter runs it, since that is where Debian's plotting library is installed.
CURVE_JOBS ?= $(shell n=$$(nproc); echo $$(( n < 6 ? n : 6 )))
curve: build
	@bash scripts/install-deps.sh --curve
	/usr/bin/python3 tools/curve/curve.py --jobs $(CURVE_JOBS) --fresh-seeds 101-140

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@# New finds go to a scratch corpus in the build; the committed seeds in tests/fuzz/corpus/NAME are only read.
	@for f in build/fuzz/tests/fuzz/fuzz_*; do \
	  [ -f $$f ] && [ -x $$f ] || continue; \
	  n=$$(basename $$f); n=$${n#fuzz_}; work=build/fuzz/tests/fuzz/corpus/$$n; mkdir -p $$work; \
	  seeds=; [ -d tests/fuzz/corpus/$$n ] && seeds=tests/fuzz/corpus/$$n; \
	  echo "== $$f"; $$f -max_total_time=20 -artifact_prefix=build/fuzz/ $$work $$seeds || exit 1; \
	done

clean:
	rm -rf build
