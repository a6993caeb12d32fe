#include "report/unpriced_calls.h"

#include "gtest/gtest.h"
