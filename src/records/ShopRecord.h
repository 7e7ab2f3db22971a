#pragma once

namespace helixor
{

class CHelixorODBCDatabase;
struct DocumentFields;

// Fills the inspection's shop fields from the shop's row. False, with the
// fields left as they were, when the row cannot be read or does not exist.
bool LoadShopRecord(CHelixorODBCDatabase &db, int shopId, DocumentFields &fields);

} // namespace helixor
