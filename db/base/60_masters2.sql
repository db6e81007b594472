/* Material grades. Ids lie in the company's member block; code and name are
   kept unique by the edit dialog. */
CREATE TABLE T_ZAISHITSU (
  ZAI_ID    VARCHAR(5) NOT NULL,
  ZAI_CD    VARCHAR(5) NOT NULL,
  ZAI_NAME  VARCHAR(100),
  ZAI_BIKOU VARCHAR(200),
  CONSTRAINT PK_T_ZAISHITSU PRIMARY KEY (ZAI_ID)
);

/* Stock remark phrases, optionally tied to one line item. */
CREATE TABLE T_BIKOU (
  BIKOU_ID   VARCHAR(5) NOT NULL,
  BIKOU_NAME VARCHAR(100),
  SAIMOKU_ID VARCHAR(5),
  HIN_ID     VARCHAR(5),
  CONSTRAINT PK_T_BIKOU PRIMARY KEY (BIKOU_ID)
);

/* Work-type names in a user-defined order; the name itself is the key. */
CREATE TABLE T_KOSYU_NAME (
  KOSYU_NAME VARCHAR(100) NOT NULL,
  SORT_ID    DOUBLE PRECISION,
  CONSTRAINT PK_T_KOSYU_NAME PRIMARY KEY (KOSYU_NAME)
);

/* Delivery places of purchase and stock-issue lines. */
CREATE TABLE T_NOHINSAKI (
  NOHINSAKI_ID        VARCHAR(5) NOT NULL,
  NOHINSAKI_CD        VARCHAR(5) NOT NULL,
  NOHINSAKI_NAME      VARCHAR(20),
  NOHINSAKI_NAME_KANA VARCHAR(100),
  NOHINSAKI_BIKOU     VARCHAR(200),
  CONSTRAINT PK_T_NOHINSAKI PRIMARY KEY (NOHINSAKI_ID)
);

/* Geometry of the address-label sheet in millimetres; one row, shipped
   with the database and never inserted or deleted by the program. */
CREATE TABLE T_LABEL (
  LABEL_ID      VARCHAR(5) NOT NULL,
  LABEL_NAME    VARCHAR(100),
  LABEL_MAKER   VARCHAR(50),
  LABEL_SIZE    VARCHAR(10),
  LABEL_COL     SMALLINT,
  LABEL_ROW     SMALLINT,
  LABEL_WIDTH   DOUBLE PRECISION,
  LABEL_HEIGHT  DOUBLE PRECISION,
  TOP_MARGIN    DOUBLE PRECISION,
  LEFT_MARGIN   DOUBLE PRECISION,
  MIDDLE_MARGIN DOUBLE PRECISION,
  WRITE_LEFT    SMALLINT,
  WRITE_TOP     SMALLINT,
  FONT_SIZE     SMALLINT,
  CONSTRAINT PK_T_LABEL PRIMARY KEY (LABEL_ID)
);

/* Orderer kinds of projects (注文者区分), read only by the program.
   MOTOUKE is '元請' for prime contracts; NAME_KEI is the label of the kind's
   subtotal row in the track-record statement. */
CREATE TABLE T_TYUMONSYA_KUBUN (
  TYUMONSYA_KUBUN_ID   VARCHAR(5) NOT NULL,
  TYUMONSYA_KUBUN_NAME VARCHAR(100),
  MOTOUKE              VARCHAR(4),
  NAME_KEI             VARCHAR(10),
  CONSTRAINT PK_T_TYUMONSYA_KUBUN PRIMARY KEY (TYUMONSYA_KUBUN_ID)
);

COMMIT;
