#include "banksync.h"

#include "../core/settingkeys.h"
#include "../core/sputil.h"

namespace {
BankSync *g_instance = nullptr;
}

BankSync::BankSync(QObject *parent) : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
}

BankSync::~BankSync()
{
    if (g_instance == this)
        g_instance = nullptr;
}

BankSync *BankSync::instance()
{
    return g_instance;
}

QString BankSync::source() const
{
    return Settings::bankSyncUrl.orDefault(SpUtil::getBankSyncUrl()).trimmed();
}

bool BankSync::active() const
{
    return !source().isEmpty();
}

void BankSync::start() {}

void BankSync::reloadSettings()
{
    emit stateChanged();
}

void BankSync::checkNow() {}
