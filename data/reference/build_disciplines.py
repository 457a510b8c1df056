#!/usr/bin/env python3
"""Builds 字典学科.csv from the GB/T 13745-2009 list in source/.

    python3 build_disciplines.py           writes 字典学科.csv next to this script
    python3 build_disciplines.py --check   only tells whether 字典学科.csv is up to date

Inputs, all in this folder:
  source/gbt13745-2009.csv               the standard's codes and names (编码, 名称, 原始文本)
  source/gbt13745-2009-corrections.csv   reviewed corrections of that list (编码, 处理, 值, 说明):
                                         处理 名称 = 值 is the right name, 上级 = 值 is the parent's
                                         code, 略去 = the row is left out
  字典学部.csv                           the divisions, to turn the codes below into IDs
  字典学科.csv                           the current dictionary: a code it already holds keeps its ID

Only the first-level disciplines named in DIVISIONS are taken, each with all its second and third
levels; every row carries the division of its first level.
"""
import csv
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join('source', 'gbt13745-2009.csv')
CORRECTIONS = os.path.join('source', 'gbt13745-2009-corrections.csv')
DIVISION_TABLE = '字典学部.csv'
OUTPUT = '字典学科.csv'
HEADER = ['ID', '编码', '名称', '级别', '父学科ID', '学部ID']

# First-level discipline -> code of the division (字典学部.编码) that nominates in it.
# The reasons are given in docs/reference-data.md; the groups of 学部小组 follow the same split.
DIVISIONS = {
    '110': '01',  # 数学
    '120': '05',  # 信息科学与系统科学
    '130': '01',  # 力学
    '140': '01',  # 物理学
    '150': '02',  # 化学
    '160': '01',  # 天文学
    '170': '04',  # 地球科学
    '180': '03',  # 生物学
    '190': '03',  # 心理学
    '210': '03',  # 农学
    '220': '03',  # 林学
    '230': '03',  # 畜牧、兽医科学
    '240': '03',  # 水产学
    '310': '03',  # 基础医学
    '320': '03',  # 临床医学
    '330': '03',  # 预防医学与公共卫生学
    '340': '03',  # 军事医学与特种医学
    '350': '03',  # 药学
    '360': '03',  # 中医学与中药学
    '410': '06',  # 工程与技术科学基础学科
    '413': '05',  # 信息与系统科学相关工程与技术
    '416': '06',  # 自然科学相关工程与技术
    '420': '04',  # 测绘科学技术
    '430': '06',  # 材料科学
    '440': '06',  # 矿山工程技术
    '450': '06',  # 冶金工程技术
    '460': '06',  # 机械工程
    '470': '06',  # 动力与电气工程
    '480': '06',  # 能源科学技术
    '490': '06',  # 核科学技术
    '510': '05',  # 电子与通信技术
    '520': '05',  # 计算机科学技术
    '530': '02',  # 化学工程
    '535': '06',  # 产品应用相关工程与技术
    '540': '06',  # 纺织科学技术
    '550': '03',  # 食品科学技术
    '560': '06',  # 土木建筑工程
    '570': '06',  # 水利工程
    '580': '06',  # 交通运输工程
    '590': '06',  # 航空、航天科学技术
    '610': '04',  # 环境科学技术及资源科学技术
    '620': '06',  # 安全科学技术
    '630': '05',  # 管理学
}

LEVEL_OF_LENGTH = {3: 1, 5: 2, 7: 3}


def read_csv(path):
    with open(path, encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f))


class SourceError(Exception):
    pass


def fail(message):
    raise SourceError(message)


def read_corrections(folder):
    """code -> {处理: 值} from the corrections file."""
    corrections = {}
    for c in read_csv(os.path.join(folder, CORRECTIONS)):
        if c['处理'] not in ('名称', '上级', '略去'):
            fail(f'correction {c["编码"]}: unknown 处理 {c["处理"]}')
        corrections.setdefault(c['编码'], {})[c['处理']] = c['值']
    return corrections


def corrected_source(folder):
    """The source rows as (code, name, parent code), corrections applied, in the source's order."""
    corrections = read_corrections(folder)
    rows, seen = [], set()
    for r in read_csv(os.path.join(folder, SOURCE)):
        code, name = r['编码'].strip(), r['名称'].strip()
        if len(code) not in LEVEL_OF_LENGTH or not code.isdigit():
            fail(f'source code {code!r} is not a 3-, 5- or 7-digit code')
        if code in seen:
            fail(f'source code {code} appears twice')
        seen.add(code)
        fix = corrections.pop(code, {})
        if '略去' in fix:
            continue
        parent = fix.get('上级') or {3: None, 5: code[:3], 7: code[:5]}[len(code)]
        rows.append((code, fix.get('名称') or name, parent))
    if corrections:
        fail(f'corrections for codes not in the source: {sorted(corrections)}')
    return rows


def division_ids(folder):
    ids = {r['编码']: int(r['ID']) for r in read_csv(os.path.join(folder, DIVISION_TABLE))}
    missing = sorted(set(DIVISIONS.values()) - set(ids))
    if missing:
        fail(f'divisions {missing} not in 字典学部.csv')
    return ids


def current_ids(folder):
    path = os.path.join(folder, OUTPUT)
    if not os.path.exists(path):
        return {}
    return {r['编码']: int(r['ID']) for r in read_csv(path)}


def build(folder=HERE):
    """The text of 字典学科.csv as made from the inputs in folder."""
    divisions = division_ids(folder)
    known = current_ids(folder)
    next_id = max(known.values(), default=0) + 1
    out, id_of = [], {}
    for code, name, parent in corrected_source(folder):
        first = code[:3]
        if first not in DIVISIONS:
            continue
        if parent is not None and parent not in id_of:
            fail(f'{code} {name}: parent {parent} is not in the list')
        if code in known:
            row_id = known[code]
        else:
            row_id, next_id = next_id, next_id + 1
        id_of[code] = row_id
        level = LEVEL_OF_LENGTH[len(code)]
        out.append([str(row_id), code, name, str(level),
                    '' if parent is None else str(id_of[parent]), str(divisions[DIVISIONS[first]])])
    missing = sorted(set(DIVISIONS) - {r[1] for r in out})
    if missing:
        fail(f'first-level disciplines {missing} are not in the source')
    text = io.StringIO()
    writer = csv.writer(text, lineterminator='\n')
    writer.writerow(HEADER)
    writer.writerows(out)
    return text.getvalue()


def main():
    output = os.path.join(HERE, OUTPUT)
    try:
        text = build()
    except (SourceError, OSError, KeyError, ValueError) as e:
        print(f'build_disciplines: {e}')
        return 1
    if '--check' in sys.argv[1:]:
        with open(output, encoding='utf-8', newline='') as f:
            if f.read() != text:
                print(f'{OUTPUT} is not what build_disciplines.py makes from source/; run it and commit the result')
                return 1
        print(f'{OUTPUT} is up to date')
        return 0
    with open(output, 'w', encoding='utf-8', newline='') as f:
        f.write(text)
    print(f'wrote {output}: {text.count(chr(10)) - 1} rows')
    return 0


if __name__ == '__main__':
    sys.exit(main())
