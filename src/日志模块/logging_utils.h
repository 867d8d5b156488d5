#pragma once
#include "日志模块/日志工具.h"
