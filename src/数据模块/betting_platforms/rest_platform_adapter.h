#pragma once

#include "数据模块/betting_platforms/rest_session_adapter.h"

// The REST platforms' orders: the preview of a scheme as a platform order,
// the guarded real submit to "/bet/add" and the cancel, on top of the login
// and reads of RestSessionAdapter.
class RestPlatformAdapter : public RestSessionAdapter {
 public:
  using RestSessionAdapter::RestSessionAdapter;
};
