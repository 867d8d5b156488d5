#pragma once

// The backend status page package.
#include "界面模块/后台状态/后台状态模块.h"
