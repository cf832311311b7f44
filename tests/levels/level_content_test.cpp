// The level files: each level is a course worth driving, and together they show every sign.
#include <gtest/gtest.h>
