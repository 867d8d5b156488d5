#include "数据模块/betting_platforms/rest_platform_adapter.h"
