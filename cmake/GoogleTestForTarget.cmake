# GoogleTest for a target that Debian ships no GoogleTest library for (a
# cross build, WebAssembly): built from Debian's googletest sources with the
# build's own toolchain, once for each target, into NUBO_GTEST_BUILDS/COMPILER,
# where every build tree of that target finds it as an installed package.
# It is built again when the compiler, its version, the sources or the flags
# change. GoogleTest's own speed is no part of any test: it is built at -O1.
set(NUBO_GTEST_BUILDS ${CMAKE_BINARY_DIR}/googletest CACHE PATH
    "Where GoogleTest is built for each cross target, once for all build trees of that target")

function(nubo_googletest_for_target source_dir)
  get_filename_component(compiler ${CMAKE_CXX_COMPILER} NAME)
  set(dir ${NUBO_GTEST_BUILDS}/${compiler})
  set(settings -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
               "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} -D_FILE_OFFSET_BITS=64" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
               -DCMAKE_INSTALL_PREFIX=${dir}/install -DCMAKE_INSTALL_LIBDIR=lib)
  if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND settings -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  endif()
  # What the toolchain file reads (the target's triplet, its processor).
  foreach(variable IN LISTS CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)
    list(APPEND settings -D${variable}=${${variable}})
  endforeach()
  if(EMSCRIPTEN)
    list(APPEND settings -Dgtest_disable_pthreads=ON)
  endif()
  file(GLOB_RECURSE sources ${source_dir}/googletest/src/* ${source_dir}/googletest/include/*)
  set(hashes "")
  foreach(source IN LISTS sources)
    file(SHA256 ${source} hash)
    string(APPEND hashes ${hash})
  endforeach()
  string(SHA256 sources_hash "${hashes}")
  # The toolchain file by its contents, not its path: every checkout of the
  # project shares the build.
  set(described_settings ${settings})
  if(CMAKE_TOOLCHAIN_FILE)
    file(SHA256 ${CMAKE_TOOLCHAIN_FILE} toolchain_hash)
    list(TRANSFORM described_settings REPLACE "^-DCMAKE_TOOLCHAIN_FILE=.*" "toolchain ${toolchain_hash}")
  endif()
  set(stamp "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_VERSION} ${sources_hash} ${described_settings}")

  file(MAKE_DIRECTORY ${NUBO_GTEST_BUILDS})
  # Two build trees of one target configuring at once build it once.
  file(LOCK ${dir}.lock GUARD FUNCTION TIMEOUT 1800)
  set(built "")
  if(EXISTS ${dir}/install/built-with.txt)
    file(READ ${dir}/install/built-with.txt built)
  endif()
  if(NOT built STREQUAL stamp)
    message(STATUS "Building GoogleTest for ${compiler} in ${dir}")
    file(REMOVE_RECURSE ${dir}/build ${dir}/install)
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source_dir} -B ${dir}/build -G ${CMAKE_GENERATOR} ${settings}
                    OUTPUT_FILE ${dir}/configure.log ERROR_FILE ${dir}/configure.log RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build --target install --parallel 2
                      OUTPUT_FILE ${dir}/build.log ERROR_FILE ${dir}/build.log RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "GoogleTest did not build for ${compiler}: see ${dir}/configure.log and ${dir}/build.log")
    endif()
    file(WRITE ${dir}/install/built-with.txt "${stamp}")
  endif()
  set(GTest_DIR ${dir}/install/lib/cmake/GTest CACHE PATH "GoogleTest built for this target" FORCE)
endfunction()
