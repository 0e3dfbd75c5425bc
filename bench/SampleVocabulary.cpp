#include "SampleVocabulary.h"

#include "SampleRandom.h"

namespace {

QStringList words(const char *spaced)
{
    return QString::fromUtf8(spaced).split(u' ', Qt::SkipEmptyParts);
}

const QStringList &familyNames()
{
    static const QStringList list = words(
        "佐藤 鈴木 高橋 田中 伊藤 渡辺 山本 中村 小林 加藤 吉田 山田 佐々木 山口 松本 井上 木村 林 "
        "斎藤 清水 山崎 森 池田 橋本 阿部 石川 山下 中島 石井 小川 前田 岡田 長谷川 藤田 後藤 近藤 "
        "村上 遠藤 青木 坂本 斉藤 福田 太田 西村 藤井 金子 岡本 藤原 三浦 中野 中川 原田 松田 竹内");
    return list;
}

const QStringList &givenNames()
{
    static const QStringList list = words(
        "太郎 一郎 健一 誠 浩 隆 修 博之 直樹 大輔 拓也 翔太 健太 和也 雅之 秀樹 正人 裕介 哲也 "
        "花子 陽子 恵子 由美 真理子 美穂 智子 直美 明美 さくら 優子 麻衣 彩 愛 舞 香織 幸子 久美子");
    return list;
}

const QStringList &companyCores()
{
    static const QStringList list = words(
        "日本電機 東洋精密 大和化学 明星工業 富士光学 北斗製作所 三和電子 中央技研 昭栄 旭化工 "
        "丸山機械 東邦メディカル 新光通信 日進ソフトウェア 光陽ケミカル 関東プラスチック 西日本鉄工 "
        "アルファテクノ サンライズ精工 ミナト電装 オリエント製薬 みらいエナジー 双葉自動車 桜井食品");
    return list;
}

const QStringList &companyForms()
{
    static const QStringList list = words("株式会社%1 %1株式会社 %1株式会社 株式会社%1 有限会社%1 %1工業株式会社");
    return list;
}

const QStringList &institutions()
{
    static const QStringList list = words(
        "国立大学法人東北大学 学校法人慶應義塾 国立研究開発法人産業技術総合研究所 公立大学法人大阪");
    return list;
}

const QStringList &inventionSubjects()
{
    static const QStringList list = words(
        "画像処理 半導体 液晶表示 燃料電池 無線通信 情報処理 車両用制動 内燃機関 光学 医療用 "
        "リチウムイオン二次電池 樹脂組成物 洗浄 包装 印刷 音声認識 空気調和 照明 計測 搬送");
    return list;
}

const QStringList &inventionObjects()
{
    static const QStringList list = words("装置 方法 システム 素子 部材 回路 機構 用容器 用フィルム 用プログラム");
    return list;
}

const QStringList &inventionEndings()
{
    static const QStringList list = {QString(), QString(), QString(), QStringLiteral("及びその製造方法"),
                                     QStringLiteral("並びにその制御方法"), QStringLiteral("及び記録媒体")};
    return list;
}

const QStringList &designArticles()
{
    static const QStringList list = words(
        "椅子 照明器具 腕時計 携帯電話機 包装用容器 自動車 扇風機 電気掃除機 眼鏡枠 食器 "
        "スピーカーボックス 自転車用ハンドル 靴 ボトル 置時計 電子計算機 表示画面付き情報端末");
    return list;
}

const QStringList &ipcGroups()
{
    static const QStringList list = words(
        "G06F G06T H01L H04N H04W B60T F02D A61B A61K C08L B65D B41J G10L F24F F21V G01N B65G H01M G02B C11D");
    return list;
}

const QStringList &remarks()
{
    static const QStringList list = {
        QStringLiteral("顧客より早期審査の希望あり"),
        QStringLiteral("外国出願予定（米国・欧州）"),
        QStringLiteral("担当者変更\r\n旧担当：開発部 山田様\r\n新担当：知財部 佐藤様"),
        QStringLiteral("分割出願の要否を確認中"),
        QStringLiteral("請求書送付済み"),
        QStringLiteral("年金管理は顧客側で実施"),
        QStringLiteral("優先権証明書 提出済み\r\n翻訳文 提出期限に注意"),
    };
    return list;
}

const QStringList &replies()
{
    static const QStringList list = words(
        "意見書・補正書提出 意見書提出 手続補正書提出 期間延長請求 拒絶査定不服審判請求 "
        "特許料納付 登録料納付 審査請求書提出 顧客へ報告済 応答せず");
    return list;
}

} // namespace

QString SampleVocabulary::personName(SampleRandom &random)
{
    const QString family = random.pick(familyNames());
    return family + u'　' + random.pick(givenNames());
}

QString SampleVocabulary::applicant(SampleRandom &random)
{
    const int kind = random.below(100);
    if (kind < 75)
        return random.pick(companyForms()).arg(random.pick(companyCores()));
    if (kind < 82)
        return random.pick(institutions());
    return personName(random);
}

QString SampleVocabulary::inventors(SampleRandom &random)
{
    QStringList names;
    const int count = random.between(1, 4);
    for (int i = 0; i < count; ++i)
        names.append(personName(random));
    return names.join(u'、');
}

QString SampleVocabulary::title(SampleRandom &random, int lawKind)
{
    if (lawKind == 3)
        return random.pick(designArticles());
    const QString subject = random.pick(inventionSubjects());
    return subject + random.pick(inventionObjects()) + random.pick(inventionEndings());
}

QString SampleVocabulary::patentClass(SampleRandom &random)
{
    return QStringLiteral("%1 %2/%3").arg(random.pick(ipcGroups())).arg(random.between(1, 99)).arg(random.between(0, 99), 2, 10, QChar(u'0'));
}

QString SampleVocabulary::trademarkClasses(SampleRandom &random)
{
    QStringList classes;
    int niceClass = random.between(1, 40);
    const int count = random.between(1, 3);
    for (int i = 0; i < count && niceClass <= 45; ++i) {
        classes.append(QStringLiteral("第%1類").arg(niceClass));
        niceClass += random.between(1, 6);
    }
    return classes.join(u'、');
}

QString SampleVocabulary::remark(SampleRandom &random)
{
    return random.pick(remarks());
}

QString SampleVocabulary::reply(SampleRandom &random)
{
    return random.pick(replies());
}
