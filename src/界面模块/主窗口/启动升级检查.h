#pragma once

#include "网络数据平台/软件更新客户端.h"

#include <QString>

#include <functional>

class QWidget;

// The start-up update gate and the record of which optional update the
// user was already told about.

// The check itself (4 s, one attempt); tests replace it.
using 启动更新检查函数 = std::function<软件更新检查结果()>;

// True: start-up goes on. False: a forced update's flow has run, or an
// optional update was handed to its installer (the process then ends with
// code 0). A declined optional update or a failed download goes on, and
// any failure of the check is logged and start-up goes on. The check runs
// off the GUI thread while this waits in a local event loop.
bool 启动前检查软件更新(启动更新检查函数 check = {});

// Ask, download and hand over, or open the download page; true when the
// installer took over.
bool 执行启动前升级(const 软件更新检查结果& 检查结果, QWidget* parent = nullptr);

// "软件升级提示.json": VELQUA_UPDATE_PROMPT_FILE, else the local app data
// folder's VelquaAI, else ~/.velquaai.
QString 升级提示记录文件路径();
bool 是否已经提示过版本(const QString& 最新版本);
void 记录已提示版本(const QString& 最新版本);
QString 构造升级提示文本(const 软件更新检查结果& 检查结果, bool 是否强制);
