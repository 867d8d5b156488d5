#pragma once

// The folder's page, under the name the page loader looks for.
#include "界面模块/遗漏排序/omission_sorting_module.h"
