// What the beam sources share.
#pragma once

class ship;
class ship_info;

// The ship's class, null for a class out of range.
const ship_info* ship_class_info(const ship* shipp);
