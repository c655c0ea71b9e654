// A built tree with an earlier read beside it, loaded from ncdu JSON as the
// window loads the export it compares with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compare/comparison.h"
#include "node_builder.h"

class EarlierReadTest : public ModelTreeTest {
 protected:
  void LoadEarlier(const std::string& json) {
    path_ = "/tmp/moltaru-earlier-" + std::to_string(getpid()) + ".json";
    FILE* f = fopen(path_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(json.c_str(), f);
    fclose(f);
    ASSERT_EQ(comparison_.Load(path_).result, ImportResult::Ok);
  }
  void TearDown() override {
    comparison_.End();
    if (!path_.empty()) unlink(path_.c_str());
    ModelTreeTest::TearDown();
  }
  Comparison comparison_;
  std::string path_;
};
