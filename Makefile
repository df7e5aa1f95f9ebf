# The two commands of the project. Both install what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local
# What `make run` and `make install` need: the program, the command-line
# tool and, through their dependencies, the bundle they run from.
PRODUCT = Velmark_1 velmark-snapshot

.PHONY: run test build install deps deps-browser clean

deps:
	@./scripts/install-deps.sh

deps-browser:
	@./scripts/install-deps.sh --browser

build: deps
	@./scripts/build.sh $(BUILD) $(JOBS) $(PRODUCT)

run: build
	@$(BUILD)/Velmark.app/Velmark_1 $(ARGS)

# DESTDIR, when given, is put before every installed path (for packaging).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

test: deps-browser
	@JOBS=$(JOBS) ./scripts/test.sh

clean:
	rm -rf build build-test
