#pragma once

#include <functional>

class QObject;

// Runs `work` in a later pass of the event loop, after the timers and the
// painting already due, while `context` lives. A zero-time single shot
// would be queued and run in the same pass as the work that posted it; a
// first show split over several turns needs the turns really apart.
void 下一轮执行(QObject* context, std::function<void()> work);
