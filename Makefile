# Two entry points; everything else lives in scripts/ and CMake.
.PHONY: demo test build clean

demo:
	bash scripts/demo.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

clean:
	rm -rf build out
