# Two entry points; everything else lives in scripts/ and CMake.
.PHONY: demo test build dist clean

demo:
	bash scripts/demo.sh

test:
	bash scripts/test.sh

build:
	bash scripts/build.sh

dist:
	bash scripts/dist.sh

clean:
	rm -rf build out dist
