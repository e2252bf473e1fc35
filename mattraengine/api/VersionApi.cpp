#include "mattraengine/include/mattra_ogl3.h"

#include <cstring>

namespace {

void fillCommon(MattraVersion* v) {
  v->platformId = MATTRA_PLATFORM_ID;
  v->platformName = "OpenGL 3.x";
  v->major = 9;
  v->minor = 0;
  v->patch = 0;
  v->label = "";
  v->buildDate = "May 24 2023";
  v->buildId = 0x537E2E31u;
}

}  // namespace

extern "C" {

void mattraGetCurrentVersion(MattraVersion* v) {
  if (v)
    fillCommon(v);
}

void mattraGetCurrentVersionImpl(MattraVersion* v, uint32_t asked) {
  if (!v)
    return;
  fillCommon(v);
  if (asked >= 0x10001) {
    v->platformId2 = MATTRA_PLATFORM_ID;
    v->interfaceVersion = MATTRA_INTERFACE_VERSION;
  }
  if (asked >= 0x10008)
    v->binaryFormatVersion = MATTRA_BINARY_FORMAT_VERSION;
}

const char* mattraStatusText(uint32_t status) {
  switch (status) {
  case MATTRA_OK: return "success";
  case MATTRA_INDEX_OUT_OF_RANGE: return "index out of range";
  case MATTRA_BAD_HEADER: return "the compiled material binary does not start with a valid header word";
  case MATTRA_WRONG_PLATFORM: return "the binary targets another platform";
  case MATTRA_WRONG_FORMAT_VERSION: return "the binary's format version is not 14";
  case MATTRA_UNALIGNED_DATA: return "the binary data is not 16-byte aligned";
  case MATTRA_BAD_CONTEXT: return "null or foreign context";
  case MATTRA_BAD_HANDLE: return "null or unknown handle";
  case MATTRA_HANDLE_COMPUTING: return "the handle is computing";
  case MATTRA_TYPE_MISMATCH: return "type mismatch";
  case MATTRA_CONTEXT_IN_USE: return "the context is already initialised";
  case MATTRA_INVALID_ARGUMENT: return "null or invalid argument";
  case MATTRA_OUTPUT_NOT_AVAILABLE: return "the image output is not available";
  case MATTRA_GL_SETUP_FAILED: return "the OpenGL set-up failed";
  case MATTRA_ALREADY_WAITING: return "another caller already waits on this handle";
  case MATTRA_EMPTY_OUTPUT_LIST: return "an output list was given with a count of 0";
  case MATTRA_UNKNOWN_OUTPUT_ID: return "unknown output id";
  case MATTRA_NO_GRAPHICS_DEVICE: return "the context has no graphics device";
  case MATTRA_NOT_AN_IMAGE_INPUT: return "the input is not an image input";
  case MATTRA_IMAGE_INPUT_UNUSED: return "the image input feeds no node";
  case MATTRA_BAD_CACHE_MAP: return "the cache map has a wrong magic or major version";
  case MATTRA_EMPTY_CACHE_MAP: return "the cache map's third word is 0";
  case MATTRA_BAD_INTERFACE_VERSION: return "interface version outside 0x10000 to 0x1FFFF";
  case MATTRA_BAD_PLATFORM: return "platform id other than -1 or 12";
  case MATTRA_WRONG_ARCHITECTURE: return "the binary's code section is for another processor architecture";
  case MATTRA_UNSUPPORTED_CODE: return "the binary's code section cannot run here";
  case MATTRA_BAD_VALUE: return "unknown value type or unreadable font";
  case MATTRA_MALFORMED_BINARY: return "the binary's tables do not fit inside its block";
  case MATTRA_OUT_OF_MEMORY: return "an engine allocation failed";
  default: return "unknown status";
  }
}

}  // extern "C"
