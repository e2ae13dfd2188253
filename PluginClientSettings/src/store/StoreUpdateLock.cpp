/*
 * The constructor begins the store's update and the destructor ends it, even when held() is false.
 */
#include "store/StoreUpdateLock.h"

#include "store/ISettings.h"

StoreUpdateLock::StoreUpdateLock(ISettings& store)
    : m_store(store)
    , m_held(store.beginUpdate())
{
}

StoreUpdateLock::~StoreUpdateLock() { m_store.endUpdate(); }

bool StoreUpdateLock::held() const { return m_held; }
