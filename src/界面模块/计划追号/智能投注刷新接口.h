#pragma once

// The main window, reached as the plan page's top-level window: a scheme
// went into the smart betting scheme store, so the smart betting pages it
// holds reload their scheme lists. Returns how many it told (none: no such
// page is open, and the plan page says where the scheme went).
class SmartBettingRefresher {
 public:
  virtual ~SmartBettingRefresher() = default;
  virtual int 刷新智能投注方案() = 0;
};
using 智能投注刷新者 = SmartBettingRefresher;
