/*
 * Builds a character sheet page with its fill stamp at 0.
 */
#include "gamerules/panelcharsheetpage.h"

CPanelCharSheetPage::CPanelCharSheetPage() : m_nFillStamp(0) {}
