// A debug OpenGL 4.5 core context on a pbuffer of the test run's X server.
// Every GL error message the driver reports is recorded, and a test fails on
// any of them.
#pragma once

#include <string>
#include <vector>

namespace mattratest {

class GlxTestContext {
public:
  GlxTestContext();
  ~GlxTestContext();
  // One context for the whole test program: X servers and GLX drivers limit
  // how many connections and contexts a process may make and drop in a row.
  static GlxTestContext& shared();
  bool valid() const { return valid_; }
  const std::vector<std::string>& errors() const { return errors_; }
  void clearErrors() { errors_.clear(); }
  void makeCurrent();

private:
  bool valid_ = false;
  void* display_ = nullptr;
  unsigned long pbuffer_ = 0;
  void* context_ = nullptr;
  std::vector<std::string> errors_;
};

}  // namespace mattratest
