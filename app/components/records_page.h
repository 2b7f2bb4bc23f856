#pragma once
// The record list pages are a records table and nothing else: it fills the page edge to edge.
class QWidget;

namespace tamrik {

class RecordsTable;

RecordsTable *fillWithRecordsTable(QWidget *page);

} // namespace tamrik
