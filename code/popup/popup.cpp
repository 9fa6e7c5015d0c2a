#include "popup/popup.h"

int Popup_scroll_position = 0;
