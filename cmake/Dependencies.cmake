# Third-party packages, all from Debian 12 (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Concurrent Network Svg)
find_package(Boost 1.74 REQUIRED)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(PkgConfig REQUIRED)

if(ATELION_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ATELION_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

set(CMAKE_AUTOMOC ON)

# Image files: FreeImage (which has no package configuration of its own),
# OpenEXR, and OpenColorIO for the colour-space transforms of the CPU pixels.
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(FreeImage::FreeImage UNKNOWN IMPORTED)
set_target_properties(FreeImage::FreeImage PROPERTIES
  IMPORTED_LOCATION ${FREEIMAGE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FREEIMAGE_INCLUDE_DIR})
find_package(OpenEXR 3 REQUIRED CONFIG)
pkg_check_modules(OpenColorIO REQUIRED IMPORTED_TARGET OpenColorIO)
