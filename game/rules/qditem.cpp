/*
 * Starts an item with zeroed texture colours and the default base item.
 */
#include "gamerules/qditem.h"

CQDItem::CQDItem() : m_nLayeredTextureColors{}, m_nBaseItem(kDefaultBaseItem) {}

CQDItem::~CQDItem() = default;
