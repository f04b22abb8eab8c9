#pragma once
// Tessaro's seven odds readers, one per odds file kind:
//   pTan  ".tan"   単勝 / 複勝        pWak  ".wak"   枠複 / 枠単
//   pUma  ".uma"   馬複              pWide ".wide"  ワイド
//   pTan2 ".tan2"  馬単              pFuk  ".fuk3"  三連複
//   pTan3 ".tan3"  三連単
#include "navigator/analysis/combo_readers.h"
#include "navigator/analysis/tan_readers.h"
