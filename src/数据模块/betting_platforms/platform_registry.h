#pragma once

#include "数据模块/betting_platforms/platform_adapter.h"

#include <QString>

#include <vector>

// The one place adapters are made and found: one adapter per platform for
// the whole process, in the order blueprint, huizhong, ruifeng, yida,
// teda, built on first use from whichever thread comes first. The GraphQL
// three answer as not connected until their adapter exists.

std::vector<PlatformAdapter*> list_platform_adapters();
std::vector<PlatformProfile> get_platform_profiles();
// Ids compare exactly after trimming; none for an unknown id.
PlatformAdapter* get_platform_adapter(const QString& platform_id);
PlatformLoginReadiness get_platform_login_readiness(const QString& platform_id,
                                                    const QString& line_id = {});
