#pragma once

// The page framework in one include: BaseModule and ModuleManager.
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/module_manager.h"
