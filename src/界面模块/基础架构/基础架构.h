#pragma once

// The page framework in one include: BaseModule, ModuleManager, ModuleWorker.
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/module_manager.h"
#include "界面模块/基础架构/module_worker.h"
