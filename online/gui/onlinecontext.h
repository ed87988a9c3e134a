#pragma once

#include "model/userrecord.h"
#include "settings/userlabels.h"

#include <QStringList>

class AppPaths;
class ReceiverLink;
class ReceiverSession;
class RelayFunctions;
struct GridConfig;
struct TavrelSettings;

// The program's parts that online mode reads or keeps: the paths of its files,
// the language texts, the settings it follows, the record list that gives the
// user fields, and the receiver session and link it polls.
struct OnlineContext {
    const AppPaths &paths;
    const QStringList &texts;
    TavrelSettings &settings;
    const RecordList &records;
    const RelayFunctions &functions;
    const GridConfig &gridConfig;
    const UserLabels &labels;
    ReceiverSession &session;
    ReceiverLink &link;
};
