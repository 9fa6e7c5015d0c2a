// Precompiled for every test program.
#pragma once

#include "globalincs/pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
