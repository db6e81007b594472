/*
 * Masters: customers, vendors and employees with their default line items,
 * parts, line items (摘要), sub-accounts, categories, contract kinds, units,
 * weight formulas, invoice item names and the kinds of construction work.
 */

/* Customers. */
CREATE TABLE T_CUSTMOR (
    CUST_ID         VARCHAR(5) NOT NULL,
    CUST_CD         VARCHAR(5) NOT NULL,
    CUST_NAME       VARCHAR(200),
    CUST_NAME_S     VARCHAR(20),
    CUST_NAME_KANA  VARCHAR(200),
    KEISYO          VARCHAR(10),
    SYOZOKU_ID      VARCHAR(5),
    YUBIN           VARCHAR(8),
    ADDRESS1        VARCHAR(8),
    ADDRESS2        VARCHAR(30),
    ADDRESS3        VARCHAR(40),
    ADDRESS4        VARCHAR(60),
    ADDRESS5        VARCHAR(60),
    TEL             VARCHAR(13),
    FAX             VARCHAR(13),
    MAIL            VARCHAR(50),
    SHIMEBI         VARCHAR(4),
    NYUKIN_TSUKI    VARCHAR(10),
    NYUKINBI        VARCHAR(4),
    NYUKIN_HOU      VARCHAR(20),
    TAX_HASU        VARCHAR(8),
    CUST_BIKOU      VARCHAR(1000),
    TANTO_ID        VARCHAR(5),
    KAISHI_ZANDAKA  DOUBLE PRECISION,
    CONSTRAINT PK_T_CUSTMOR PRIMARY KEY (CUST_ID)
);

/* Vendors and employees share one table and one code space
   (SYAIN_FLG "0" vendor, "1" employee); "0000000000" is the own company. */
CREATE TABLE T_GYOSYA (
    GYOSYA_ID           VARCHAR(5) NOT NULL,
    GYOSYA_CD           VARCHAR(5),
    GYOSYA_NAME         VARCHAR(100),
    GYOSYA_NAME_S       VARCHAR(20),
    GYOSYA_NAME_KANA    VARCHAR(100),
    KEISYO              VARCHAR(10),
    SYOZOKU_ID          VARCHAR(5),
    YUBIN               VARCHAR(8),
    ADDRESS1            VARCHAR(8),
    ADDRESS2            VARCHAR(30),
    ADDRESS3            VARCHAR(40),
    ADDRESS4            VARCHAR(60),
    ADDRESS5            VARCHAR(60),
    TEL                 VARCHAR(13),
    FAX                 VARCHAR(13),
    MAIL                VARCHAR(50),
    KUBUN               VARCHAR(10),
    GYOSYA_BIKOU        VARCHAR(1000),
    SHIMEBI             VARCHAR(4),
    KESSAI_TSUKI        VARCHAR(10),
    KESSAIBI            VARCHAR(4),
    BIRTH               TIMESTAMP,
    KOFU_NO             VARCHAR(30),
    TAISYOKU            VARCHAR(4),
    SYAIN_FLG           VARCHAR(1),
    TAX_HASU            VARCHAR(8),
    NIPPO_FLG           VARCHAR(2),
    KAISHI_ZANDAKA      DOUBLE PRECISION,
    TANKA_TAX_KUBUN     VARCHAR(4),
    NIPPO_TANKA1        DOUBLE PRECISION,
    NIPPO_TANKA2        DOUBLE PRECISION,
    NIPPO_NINKU_RITSU1  DOUBLE PRECISION,
    NIPPO_NINKU_RITSU2  DOUBLE PRECISION,
    CONSTRAINT PK_T_GYOSYA PRIMARY KEY (GYOSYA_ID)
);

/* A vendor's or employee's default line items with their rates. */
CREATE TABLE T_GYOSYA_KAMOKU (
    GYOSYA_ID       VARCHAR(5) NOT NULL,
    KAMOKU_ID       VARCHAR(5) NOT NULL,
    HOJO_KAMOKU_ID  VARCHAR(5) NOT NULL,
    SAIMOKU_ID      VARCHAR(5) NOT NULL,
    JIKYU           DOUBLE PRECISION,
    NINKU_RITSU     DOUBLE PRECISION,
    CONSTRAINT PK_T_GYOSYA_KAMOKU PRIMARY KEY (GYOSYA_ID, SAIMOKU_ID)
);

/* Parts (member-range ids). */
CREATE TABLE T_HINMEI (
    HIN_ID        VARCHAR(5) NOT NULL,
    HIN_CD        VARCHAR(20) NOT NULL,
    HIN_NAME      VARCHAR(100),
    SAIMOKU_ID    VARCHAR(5),
    HIN_BIKOU     VARCHAR(200),
    KASAN_JYURYO  DOUBLE PRECISION,
    TANJYU_M      DOUBLE PRECISION,
    TANJYU_M2     DOUBLE PRECISION,
    TANJYU_PCS    DOUBLE PRECISION,
    TANJYU_TANI   VARCHAR(10),
    VAL1          DOUBLE PRECISION,
    VAL2          DOUBLE PRECISION,
    VAL3          DOUBLE PRECISION,
    VAL4          DOUBLE PRECISION,
    VAL5          DOUBLE PRECISION,
    VAL6          DOUBLE PRECISION,
    VAL7          DOUBLE PRECISION,
    VAL8          DOUBLE PRECISION,
    SHIKI_ID      VARCHAR(5),
    CONSTRAINT PK_T_HINMEI PRIMARY KEY (HIN_ID)
);

/* Line items (摘要; member-range ids). */
CREATE TABLE T_SAIMOKU (
    SAIMOKU_ID      VARCHAR(5) NOT NULL,
    SAIMOKU_CD      VARCHAR(20) NOT NULL,
    SAIMOKU_NAME    VARCHAR(100),
    KAMOKU_ID       VARCHAR(5),
    HOJO_KAMOKU_ID  VARCHAR(5),
    TAX_ID          VARCHAR(5),
    SU              DOUBLE PRECISION,
    TANI            VARCHAR(10),
    TANKA           DOUBLE PRECISION,
    NINKU_RITSU     DOUBLE PRECISION,
    HIN_NAME_MASK   VARCHAR(100),
    SAIMOKU_BIKOU   VARCHAR(200),
    SHIKI_ID        VARCHAR(5),
    CONSTRAINT PK_T_SAIMOKU PRIMARY KEY (SAIMOKU_ID)
);

/* Sub-accounts (member-range ids). */
CREATE TABLE T_HOJO_KAMOKU (
    HOJO_KAMOKU_ID     VARCHAR(5) NOT NULL,
    KAMOKU_ID          VARCHAR(5) NOT NULL,
    HOJO_KAMOKU_CD     VARCHAR(5) NOT NULL,
    HOJO_KAMOKU_NAME   VARCHAR(60),
    ANBUN_KAMOKU_ID    VARCHAR(5),
    HOJO_KAMOKU_BIKOU  VARCHAR(200),
    CONSTRAINT PK_T_HOJO_KAMOKU PRIMARY KEY (HOJO_KAMOKU_ID)
);

/* Customer categories. */
CREATE TABLE T_C_SYOZOKU (
    SYOZOKU_ID    VARCHAR(5) NOT NULL,
    SYOZOKU_CD    VARCHAR(5) NOT NULL,
    SYOZOKU_NAME  VARCHAR(40),
    CONSTRAINT PK_T_C_SYOZOKU PRIMARY KEY (SYOZOKU_ID)
);

/* Vendor categories (used for employees as well). */
CREATE TABLE T_G_SYOZOKU (
    SYOZOKU_ID    VARCHAR(5) NOT NULL,
    SYOZOKU_CD    VARCHAR(5) NOT NULL,
    SYOZOKU_NAME  VARCHAR(40),
    CONSTRAINT PK_T_G_SYOZOKU PRIMARY KEY (SYOZOKU_ID)
);

/* Contract kinds. */
CREATE TABLE T_KEIYAKU_KUBUN (
    K_KUBUN_ID  VARCHAR(5) NOT NULL,
    K_KUBUN_CD  VARCHAR(5) NOT NULL,
    K_KUBUN     VARCHAR(40),
    CONSTRAINT PK_T_KEIYAKU_KUBUN PRIMARY KEY (K_KUBUN_ID)
);

/* Units: the text is key, code and name at once. */
CREATE TABLE T_TANI (
    TANI  VARCHAR(10) NOT NULL,
    CONSTRAINT PK_T_TANI PRIMARY KEY (TANI)
);

/* Unit-weight formulas over the variables a to h. */
CREATE TABLE T_SHIKI (
    SHIKI_ID     VARCHAR(5) NOT NULL,
    SHIKI_CD     VARCHAR(5) NOT NULL,
    SHIKI_NAME   VARCHAR(100),
    SHIKI        VARCHAR(100),
    TANJYU_TANI  VARCHAR(10),
    SHIKI_BIKOU  VARCHAR(200),
    VAL1_NAME    VARCHAR(5),
    VAL2_NAME    VARCHAR(5),
    VAL3_NAME    VARCHAR(5),
    VAL4_NAME    VARCHAR(5),
    VAL5_NAME    VARCHAR(5),
    VAL6_NAME    VARCHAR(5),
    VAL7_NAME    VARCHAR(5),
    VAL8_NAME    VARCHAR(5),
    KETA         SMALLINT,
    CONSTRAINT PK_T_SHIKI PRIMARY KEY (SHIKI_ID)
);

/* Invoice item names with their units. */
CREATE TABLE T_S_HINMEI (
    S_HINMEI_ID  VARCHAR(5) NOT NULL,
    HINMEI       VARCHAR(100),
    TANI         VARCHAR(20),
    SU           DOUBLE PRECISION,
    TANKA        DOUBLE PRECISION,
    CONSTRAINT PK_T_S_HINMEI PRIMARY KEY (S_HINMEI_ID)
);

/* Kinds of construction work (permit kinds). Rows with a short code
   KOJI_KUBUN_ID2 are offered on the company and project screens. */
CREATE TABLE T_KOJI_KUBUN (
    KOJI_KUBUN_ID1    VARCHAR(5) NOT NULL,
    KOJI_KUBUN_ID2    VARCHAR(5),
    KOJI_KUBUN_NAME1  VARCHAR(100),
    KOJI_KUBUN_NAME2  VARCHAR(4),
    KYOKA_KUBUN       VARCHAR(10),
    KEISIN_KUBUN      VARCHAR(10),
    CONSTRAINT PK_T_KOJI_KUBUN PRIMARY KEY (KOJI_KUBUN_ID1)
);

COMMIT;
