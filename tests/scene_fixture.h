// Every test of the scene's parts starts as a run of the program does (restartScene).
#pragma once

#include <gtest/gtest.h>

#include "testing/scene_start.h"

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { restartScene(); }
};
