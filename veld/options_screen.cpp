/*
 * Shows the options of a run on the console as labelled lines, with the date parts joined on one
 * line. The data name goes through MaskedName, since a connection URI can hold a password.
 */
#include "common/console.h"
#include "veld/data_source.h"
#include "veld/format.h"
#include "veld/options.h"

namespace veld {

using common::Gb;
using common::PrintLine;

void ShowOptions(const Options& opt) {
  PrintLine("");
  common::Print("       ");
  PrintLine(Gb("参数表文件 VELD 的内容如下："));
  PrintLine("");
  PrintLine(Gb("[数据库文件名   dBASE file name ] = ") + MaskedName(opt.dataName));
  PrintLine(Gb("[样本表格文件名 SAMPLE file   /S] = ") + opt.sample);
  PrintLine(Gb("[输出文件文件名 OUTPUT file   /O] = ") + opt.output);
  PrintLine(Gb("[打印的起始记录 START record  /B] =") + ScreenNumber(opt.first));
  // A first record above the last stands for an open end, as when first is 1 and last is 0.
  PrintLine(Gb("[打印的终止记录 END record    /E] =") +
            (opt.first > opt.last ? Bytes(" [ end ]") : ScreenNumber(opt.last)));
  PrintLine(Gb("[每页打印行数   PAGE lenth   /PL] =") + ScreenNumber(opt.pageLength));
  PrintLine(Gb("[左边空白       LEFT margin  /LM] =") + ScreenNumber(opt.leftMargin));
  PrintLine(Gb("[页间空白       MARGIN lines /PM] =") + ScreenNumber(opt.pageGap) +
            (opt.pageGap == 1 ? Gb(" 页间暂停") : Bytes()));
  PrintLine(Gb("[起始页码       start CODE   /YM] =") + ScreenNumber(opt.firstPage));
  PrintLine(Gb("[打表日期       print DATE/Y/M/D] = ") + opt.year + Gb("年") + opt.month +
            Gb("月") + opt.day + Gb("日"));
  // CreateParameterFile has no question for these two options; 1 and 0 are the values of /X= and
  // /DL= that bring their lines up.
  if (opt.strict) PrintLine(Gb("[缺字时报错     STRICT        /X] =") + ScreenNumber(1));
  if (!opt.keepDeleted) PrintLine(Gb("[不印删除记录   DELETED      /DL] =") + ScreenNumber(0));
}

}  // namespace veld
