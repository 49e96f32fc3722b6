# Links with lld when it is installed. The program, every test program and the benchmarks each
# link the whole program's static libraries; lld does that about four times faster than the
# system's default linker, which is most of what a one-line change costs before its tests run.
find_program(OVRA_LLD NAMES ld.lld ld.lld-14)
if(OVRA_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Ovra: linking with lld (${OVRA_LLD})")
endif()
