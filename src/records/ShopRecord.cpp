#include "records/ShopRecord.h"

#include "database/ReferenceRecords.h"
#include "document/DocumentFields.h"

namespace helixor
{

bool LoadShopRecord(CHelixorODBCDatabase &db, int shopId, DocumentFields &f)
{
    CShopInfoRecordset shop(db);
    if (!shop.FindById(shopId) || shop.IsEOF())
        return false;
    using C = CShopInfoRecordset;
    f.shopName = shop.text(C::Name);
    f.shopAddress1 = shop.text(C::Address);
    f.shopAddress2 = shop.text(C::Address2);
    // The city travels in the field that once held city, state and zip together.
    f.shopCityStateZip = shop.text(C::City);
    f.shopState = shop.text(C::State);
    f.shopZip = shop.text(C::ZipCode);
    f.shopPhone = shop.text(C::Phone);
    f.shopEmail = shop.text(C::Email);
    f.shopCode = shop.text(C::ShopCode);
    f.shopRegistrationNumber = shop.text(C::RIN);
    return true;
}

} // namespace helixor
