# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the editor on a copy of the demo
#   make test   install what is missing, build, run every test
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
RUN_DIR = $(BUILD_DIR)/run
JOBS ?= $(shell nproc)
PACKAGES = cmake ninja-build g++ make qt6-base-dev qt6-translations-l10n \
           libgtest-dev libgmock-dev libbenchmark-dev
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
ifeq ($(CI),true)
CMAKE_FLAGS += -DMAPEDIT_WERROR=ON
endif

.PHONY: all deps configure build test format-check run run-game bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every tracked C++ file against .clang-format (clang-format is installed when missing).
format-check:
	@$(MAKE) --no-print-directory deps PACKAGES=clang-format
	tools/format-check.sh

# The editor runs on a copy of the demo installation in $(RUN_DIR)/demo with the configuration
# folder $(RUN_DIR)/config; both are made on the first run and kept (rm -rf $(RUN_DIR) to start
# afresh). MAPEDIT_CONFIG_DIR names a configuration folder of your own instead.
run: build
	@if [ -n "$$MAPEDIT_CONFIG_DIR" ]; then config="$$MAPEDIT_CONFIG_DIR"; \
	else tools/prepare-run.sh "$(RUN_DIR)" demo || exit 1; config="$(abspath $(RUN_DIR))/config"; fi; \
	MAPEDIT_CONFIG_DIR="$$config" $(BUILD_DIR)/orvo-mapedit

# The editor hosted by the demo game, on the same demo copy and configuration folder as run.
run-game: build
	@if [ -n "$$MAPEDIT_CONFIG_DIR" ]; then config="$$MAPEDIT_CONFIG_DIR"; \
	else tools/prepare-run.sh "$(RUN_DIR)" demo || exit 1; config="$(abspath $(RUN_DIR))/config"; fi; \
	MAPEDIT_CONFIG_DIR="$$config" $(BUILD_DIR)/orvo-demogame

bench: build
	for b in $(BUILD_DIR)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD_DIR)
