#pragma once
namespace catalogue {
// Registers every window of the goods catalogue by its code name.
void registerCatalogueWindows();
}
