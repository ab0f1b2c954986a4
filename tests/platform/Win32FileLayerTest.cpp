#include <gtest/gtest.h>
TEST(Win32FileLayer, Placeholder) {}
