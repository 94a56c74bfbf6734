/*
 * Gives each new page fill stamp 0, which the sheet compares with its change counter.
 */
#include "clientgui/panelcharsheetpage.h"

CPanelCharSheetPage::CPanelCharSheetPage() : m_nFillStamp(0) {}

